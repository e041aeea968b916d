#pragma once

#include "platform/db/loadedrows.h"
#include "platform/ui/form.h"

#include <QList>
#include <QString>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

namespace ui {
class DateBox;
class EditGridModel;
class GridCellEditor;
} // namespace ui

// The tabular sheet of one loan, insurance, other earning or other deduction code (FormType, Code,
// Description): one row per employee's entry of the code, edited in place through a text editor
// and a date editor laid over the current cell, with the grand and the active employees' totals of
// the amortizations. Save writes every complete row the clerk changed or added as a store entry, all in
// one transaction, and refuses the whole save when a listed entry was changed elsewhere since it was
// loaded. With
// the payslip-file option the user's rights to the code are checked on opening (blnCanAccessAll)
// and a locked payslip file refuses the save.
class frmEarnDeductTabularEntry : public ui::Form {
    Q_OBJECT

public:
    static void registerWith(ui::FormHost &host);

    explicit frmEarnDeductTabularEntry(QWidget *parent = nullptr);

    void formLoad() override;
    bool queryUnload(ui::UnloadMode mode) override;
    void formUnload() override;

    // The row (0-based) is complete enough to save.
    bool Validated(int row) const;
    void LoadData();
    void Initialize_Grid();
    void ShowTextBox(int row, int column);
    void ShowDatePicker(int row, int column);

    void cmdFileValue_Click(int index); // 0 Close, 1 Save, 2 Refresh, 3 Locked
    void cmdShowList_Click();           // either load button
    void clickCell(int row, int column);

    ui::EditGridModel *model() const { return m_model; }
    QTableView *grid() const { return m_grid; }
    ui::GridCellEditor *txtEntry() const { return m_txtEntry; }
    ui::GridCellEditor *dtpFileValue() const { return m_dtpFileValue; }
    ui::DateBox *dtpPayrollDate(int index) const { return index == 1 ? m_applicable : m_input; }
    QPushButton *cmdShowList(int index) const { return index == 1 ? m_cmdLoad1 : m_cmdLoad2; }
    QLineEdit *txtTotal(int index) const { return m_txtTotal.value(index); }
    QPushButton *cmdFileValue(int index) const { return m_cmdFileValue.value(index); }
    QGroupBox *frmInputDate() const { return m_frmInputDate; }
    QGroupBox *lockFrame() const { return m_frame6; }
    QLabel *heading() const { return m_heading; }
    QLabel *tip() const { return m_tip; }
    // True while nothing has been changed since the last load, save or refresh.
    bool unchanged() const { return m_unchanged; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    bool rightsGranted();
    bool lockedNow();
    void ComputeTotals();
    void setRows(QList<QStringList> rows);
    void appendEmptyRow();
    void setCurrent(int row, int column);
    void openEditorAt(int row, int column);
    void hideEditors();
    void textEnter();
    void dateEnter();
    void arrowPressed(int key, bool inDateEditor);
    bool commitDateEditor();
    bool employeeEntered(int row, QString &text);
    void fillDateEnd(int row);
    void setDefaults(int row);
    bool askDefaults();
    void writeAmortization(int row);
    void commitPendingEdit();
    void save();
    void afterSave();
    void markChanged() { m_unchanged = false; }
    void setCell(int row, int column, const QString &text);
    QString cell(int row, int column) const;
    // The cells of a row that the clerk sees and edits (Emp. No. to Ref. No.), and its entry's key.
    QStringList shownCells(int row) const;
    qint64 entryKey(int row) const;

    QString m_code;
    QString m_formType;
    QString m_description;
    QLabel *m_heading;
    QTableView *m_grid;
    ui::EditGridModel *m_model;
    ui::GridCellEditor *m_txtEntry;
    ui::GridCellEditor *m_dtpFileValue;
    QGroupBox *m_frmInputDate;
    ui::DateBox *m_applicable;
    ui::DateBox *m_input;
    QPushButton *m_cmdLoad1;
    QPushButton *m_cmdLoad2;
    QList<QLineEdit *> m_txtTotal;
    QLabel *m_tip;
    QGroupBox *m_frame6;
    QList<QPushButton *> m_cmdFileValue;

    int m_editRow = -1;
    int m_editColumn = -1;
    bool m_unchanged = true;
    bool m_moving = false;       // the sheet's own move of the current cell
    bool m_loaded = false;       // rows were loaded once (a later activation of a loans sheet reloads)
    bool m_lockOption = false;   // the payslip-file rights and lock apply
    QWidget *m_lastActive = nullptr;
    db::LoadedRows m_stored{QStringLiteral("STORE")}; // the listed entries as loaded
    // The rows were loaded for other dates by the date buttons: a save sends them all, to be saved
    // under the applicable date.
    bool m_sendAllRows = false;
    bool m_roomYielded = false;
};
