#pragma once

#include "adjustments/adjustmentframe.h"
#include "platform/db/rowset.h"

#include <QDate>
#include <QMap>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableView;

namespace ui {
class FormHost;
}

// "Manual Payroll Entry for the Current Month": amounts of a pay code added by hand to an employee's
// month data (once the half is processed, until it is accumulated) or year data, one code, amount
// and date at a time, with the list of what the employee already has for the date. Two site
// options add the cash flag and department, or cash entries kept apart with their O.R. number.
class frmManualEntry : public adjustments::AdjustmentFrame {
    Q_OBJECT

public:
    // Registers the form as "frmManualEntry", an MDI child with ViewMode and ModeKey.
    static void registerWith(ui::FormHost &host);

    explicit frmManualEntry(QWidget *parent = nullptr);

    void LoadEmployee(const QString &empNum) override;
    void save() override;

    void ClearDataEntry(int index = 0);
    void RefreshList(int index);
    // Leaving the date box: the date must be a real one; it chooses the month or the year data.
    void dateLeft();
    // Picking a row of the list (from 0).
    void pickRow(int row);
    void cmdShowList_Click(int index);

    QLineEdit *txtFileValue(int index) const { return m_boxes.value(index); }
    QLineEdit *dtpFileValue() const { return m_date; }
    QLabel *lblDescription(int index) const { return index == 11 ? m_lblCode : m_lblDepartment; }
    QCheckBox *chkCash() const { return m_chkCash; }
    QRadioButton *optMonth() const { return m_optMonth; }
    QRadioButton *optYear() const { return m_optYear; }
    QTableView *mshList() const { return m_grid; }
    QPushButton *cmdSave() const { return m_cmdSave; }

protected:
    void dataLoad() override;
    // Enter in the code box runs the code pick before the focus moves on.
    void enterPressedIn(QWidget *box) override;

private:
    QLineEdit *addBox(int index, bool typed);
    bool ValidateManualEntry();
    void applyOptions();
    void cashChanged();
    QDate typedDate() const;

    QMap<int, QLineEdit *> m_boxes;
    QLineEdit *m_date;
    QLabel *m_lblCode;
    QLabel *m_lblDepartment;
    QLabel *m_lblOrNumber;
    QLabel *m_lblDepartmentRow;
    QPushButton *m_cmdDepartmentList;
    QCheckBox *m_chkCash;
    QRadioButton *m_optMonth;
    QRadioButton *m_optYear;
    QTableView *m_grid;
    QPushButton *m_cmdRefresh;
    QPushButton *m_cmdSave;
    db::Rowset m_rows{QList<db::Column>{}};
    QDate m_listDate; // the date the list was read for
    QString m_departmentCode;
    QString m_sectionCode;
    bool m_filling = false;
};
