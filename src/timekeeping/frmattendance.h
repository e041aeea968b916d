#pragma once

#include "platform/db/rowset.h"
#include "platform/ui/form.h"

#include <QMap>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QTabWidget;

namespace ui {
class DateBox;
class FormHost;
} // namespace ui

// " Employee Absences": the absences with and without pay of one employee (ModeKey, ViewMode 0),
// priced with the time-keeping formulas and kept in the absence buffer. A save replaces the record
// shown from the list, or adds a new one; it runs under the period guard and marks the half entered.
class frmAttendance : public ui::Form {
    Q_OBJECT

public:
    // Registers the form as "frmAttendance", an MDI child with ViewMode and ModeKey.
    static void registerWith(ui::FormHost &host);

    explicit frmAttendance(QWidget *parent = nullptr);

    void formLoad() override;
    bool queryUnload(ui::UnloadMode mode) override;

    // The entry operations.
    void AllowanceData(const QString &empNum);
    void UpdateComputation();
    void ClearDataEntry();
    void DisplayRecord(int row);
    bool IsEntryFilled();
    void cmdSave_Click();
    void cmdRemove_Click();
    void cmdNew_Click();
    // The navigator of a department or the A-to-Z list: the next (F4) or previous (F3) employee.
    void cmdPosition_Click(int index);

    // The entry boxes by the form's indexes (20 Month, 21 Day, 22 Cal. Days, 23-25 with pay, 26-28
    // without pay, 17-19 computed amounts, 7-15 rates).
    QLineEdit *txtFileValue(int index) const { return m_fields.value(index); }
    ui::DateBox *dtpPayrollDate() const { return m_dtpPayrollDate; }
    QCheckBox *chkLockDate() const { return m_chkLockDate; }
    QTableWidget *entries() const { return m_entries; }
    // The record shown from the list (its BufferId), 0 for a new entry.
    qint64 shownRecord() const { return m_shownRecord; }
    QString loadedEmployee() const { return m_empNum; }
    QLabel *txtPointer() const { return m_txtPointer; }

protected:
    void keyReleaseEvent(QKeyEvent *event) override;

private:
    QLineEdit *addField(int index, bool locked = false);
    void loadEmployee(const QString &empNum);
    void reloadList();
    void monthChanged();
    void monthlyRateEdited();
    bool leaveUnsaved();
    int yearDays() const;

    QMap<int, QLineEdit *> m_fields;
    QLabel *m_lblEmployee;
    QLabel *m_lblError;
    QLabel *m_txtPointer;
    ui::DateBox *m_dtpPayrollDate;
    QCheckBox *m_chkLockDate;
    QTabWidget *m_tabs;
    QTableWidget *m_entries;
    QPushButton *m_cmdNew;
    QPushButton *m_cmdSave;
    QPushButton *m_cmdRemove;
    QString m_empNum;
    QStringList m_employees; // of the department or the A-to-Z list
    int m_position = 0;
    QString m_employeeYearDays;
    qint64 m_shownRecord = 0;
    bool m_dirty = false;
    bool m_filling = false;
    db::Rowset m_rows{QList<db::Column>{}};
};
