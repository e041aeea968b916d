#pragma once

#include "platform/db/loadedrows.h"
#include "platform/ui/form.h"

#include <QDate>

class QPushButton;
class QTableView;
class QWidget;

namespace ui {
class DateBox;
class EditGridModel;
class GridCellEditor;
} // namespace ui

// " Special Project": the pay sheet of the day-paid workers of special projects, one sheet per
// payroll date. A row holds the employee, the daily rate, the days of up to 50 day columns (named
// and shown as the column list says), other earnings and four deductions; the sheet works out the
// days, gross pay, deductions and net pay in decimal. The grid belongs to the date it was loaded
// for: Save writes, in one transaction, only the rows the clerk added, changed or removed, each at
// the version it was loaded at (a row another workstation saved meanwhile is refused, naming the
// employee); closing, another date or printing ask first when there are changes not saved.
class frmSpecialProject : public ui::Form {
    Q_OBJECT

public:
    // Grid columns.
    static constexpr int kEmpnum = 0;
    static constexpr int kName = 1;
    static constexpr int kRate = 2;
    static constexpr int kFirstDay = 3;
    static constexpr int kLastDay = 52;
    static constexpr int kDays = 53;
    static constexpr int kOtherEarnings = 54;
    static constexpr int kHospital = 55;
    static constexpr int kCanteen = 56;
    static constexpr int kPhilam = 57;
    static constexpr int kOtherDeductions = 58;
    static constexpr int kGross = 59;
    static constexpr int kDeductions = 60;
    static constexpr int kNet = 61;
    static constexpr int kColumns = 62;

    static void registerWith(ui::FormHost &host);

    explicit frmSpecialProject(QWidget *parent = nullptr);

    void formLoad() override;
    bool queryUnload(ui::UnloadMode mode) override;

    void InitSpecialProjectGrid();
    void cmdShow_Click();
    void cmdSave_Click();
    void cmdPrint_Click(int reportCode);
    void clickCell(int row, int column);
    void ComputeSpecialProjectRow(int row);
    bool IsEmployeeUnique(const QString &empnum) const;
    void pickDate(int row);

    ui::DateBox *dateBox() const { return m_date; }
    ui::EditGridModel *model() const { return m_model; }
    ui::GridCellEditor *editor() const { return m_editor; }
    QTableView *grid() const { return m_grid; }
    QWidget *dateList() const { return m_datePanel; }
    QTableView *dates() const { return m_dates; }
    QPushButton *saveButton() const { return m_cmdSave; }
    bool changed() const { return m_changed; }
    bool columnShown(int column) const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void loadSheet();
    // The date in the box; one that is no date is refused, with the focus on the box.
    QDate boxDate();
    void loadDates();
    void onEnter();
    // A figure typed in the open editor and not yet entered goes into its cell, as Enter would
    // put it there, without moving on (not an Empnum cell: that one takes a pick).
    bool takeTypedFigure(); // false: the figure typed was refused
    void onMove(int key);
    void move(int key);
    void pickEmployee();
    bool askToDiscard();
    void onDateChanged();
    void setDateText(const QString &text);
    QStringList savedCells(int row) const;

    ui::DateBox *m_date;
    QPushButton *m_cmdShow;
    QWidget *m_datePanel;
    QTableView *m_dates;
    QTableView *m_grid;
    ui::EditGridModel *m_model;
    ui::GridCellEditor *m_editor;
    QPushButton *m_cmdJournal;
    QPushButton *m_cmdPayslip;
    QPushButton *m_cmdSave;
    QPushButton *m_cmdClose;
    QDate m_loadedDate;  // the date the grid belongs to; invalid before a load
    QString m_shownDate; // the date text the grid was loaded or emptied for
    db::LoadedRows m_stored; // the rows as loaded, by employee: version and values
    bool m_changed = false;
    bool m_settingDate = false;
};
