#pragma once

#include "platform/ui/form.h"

#include <QStringList>

class QLineEdit;
class QMenu;
class QTableView;

namespace ui {
class FormHost;
}

// " Employee Allowance": the standing allowance grants of one employee (or of the employees of a
// department, one at a time); the way in to adding or changing a grant (frmAllowanceFile) and to
// removing grants (frmDeleteAllowance), for the employee or for all employees.
class frmAllowance : public ui::Form {
    Q_OBJECT

public:
    // Registers the form as "frmAllowance", an MDI child.
    static void registerWith(ui::FormHost &host);

    explicit frmAllowance(QWidget *parent = nullptr);

    void formLoad() override;
    // Each show: the focus on Close.
    void formShown() override;

    void LoadEmployee(const QString &empNum);
    void RefreshList();
    void AddNew();
    void ShowFileWindow();
    void DeleteAllowance();
    void ShowHelp();
    // 0 next, 1 previous.
    void cmdPosition_Click(int index);
    // 0 another employee, 1 another department.
    void cmdDepartment_Click(int index);

    QTableView *list() const { return m_list; }
    QLineEdit *field(int index) const { return index == 0 ? m_empNum : m_name; }
    QLineEdit *pointer() const { return m_txtPointer; }
    const QString &dateOfEmployment() const { return m_dateEmployed; }
    QMenu *popup() const { return m_popup; }

private:
    // Hides this window, shows the dialog modally, then refills the grid and shows this window again.
    void runDialog(const QString &name);

    QLineEdit *m_empNum;
    QLineEdit *m_name;
    QLineEdit *m_txtPointer;
    QTableView *m_list;
    QMenu *m_popup;
    QStringList m_employees;
    int m_count = 0;
    int m_position = 0;
    QString m_dateEmployed;
};
