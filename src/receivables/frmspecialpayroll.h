#pragma once

#include "platform/db/loadedrows.h"
#include "platform/ui/form.h"

#include <QDate>
#include <QList>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

namespace ui {
class DateBox;
class EditGridModel;
class GridCellEditor;
} // namespace ui

// "Special Payroll": the amounts of one payroll code (FormCode) for one payroll date, one per
// employee. The grid belongs to the code and date it was loaded for: Save is enabled only after a
// load, a change of the date empties it (asking first when it holds unsaved amounts). Rows the
// accumulation already posted show greyed and never change; Save writes, in one transaction, only
// the rows the clerk added, changed or removed, each at the version it was loaded at, so that a row
// another workstation saved meanwhile is refused (naming the employee) rather than overwritten.
class frmSpecialPayroll : public ui::Form {
    Q_OBJECT

public:
    static void registerWith(ui::FormHost &host);

    explicit frmSpecialPayroll(QWidget *parent = nullptr);

    void formLoad() override;
    bool queryUnload(ui::UnloadMode mode) override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

public:

    void cmdShow_Click();
    void cmdRefresh_Click();
    void cmdSave_Click();
    void cmdClose_Click();
    void clickCell(int row, int column);

    ui::DateBox *dateBox() const { return m_date; }
    ui::EditGridModel *model() const { return m_model; }
    ui::GridCellEditor *editor() const { return m_editor; }
    QLineEdit *grandTotal() const { return m_total; }
    QPushButton *saveButton() const { return m_cmdSave; }
    bool changed() const { return m_changed; }

private:
    void loadList();
    void showEmpty();
    void showColumns();
    void computeGrandTotal();
    void onEnter();
    // An amount typed in the open editor and not yet entered goes into its cell, as Enter would
    // put it there, without moving on.
    void takeTypedAmount();
    bool amountsAcceptable();
    void pickEmployee();
    bool isEmployeeUnique(const QString &empnum) const;
    void onDateChanged();
    bool posted(int row) const;

    QString m_code;
    QLabel *m_header;
    ui::DateBox *m_date;
    QPushButton *m_cmdShow;
    QTableView *m_grid;
    ui::EditGridModel *m_model;
    ui::GridCellEditor *m_editor;
    QLineEdit *m_total;
    QPushButton *m_cmdRefresh;
    QPushButton *m_cmdSave;
    QPushButton *m_cmdClose;
    QLabel *m_help;
    QDate m_loadedDate;    // the date the grid belongs to; invalid before a load
    QString m_shownDate;   // the date text the grid was loaded or emptied for
    QList<bool> m_posted;  // per row: posted by the accumulation
    db::LoadedRows m_stored; // the unposted rows as loaded, by employee: version and amount
    bool m_changed = false;
    bool m_settingDate = false;
};
