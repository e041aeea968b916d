#pragma once

#include "platform/ui/form.h"

class EmployeeListModel;
class QCheckBox;
class QLineEdit;
class QPushButton;
class QTableView;

namespace ui {
class FormHost;
}

// "Employee Selection List": every employee of the company with a tick box, a search by last name,
// and the emergency commands on the ticked employees, one at a time after a confirmation:
// permanent deletion, activation and resignation. Each confirmed employee's call commits on its own.
class frmEmployeeList : public ui::Form {
    Q_OBJECT

public:
    // Registers the form as "frmEmployeeList", an MDI child.
    static void registerWith(ui::FormHost &host);

    explicit frmEmployeeList(QWidget *parent = nullptr);

    void formLoad() override;

    // Reloads the list from the database: no row ticked, every row shown, row 1 current.
    void RefreshList();
    // Moves to the first row whose last name begins with the search box's text.
    void SearchList();

    EmployeeListModel *model() const { return m_model; }
    QTableView *list() const { return m_list; }

public slots:
    // The button array: 0 Unselect All, 1 Swap, 2 Refresh List, 3 Select All, 4 Permanent Deletion,
    // 5 Close, 6 Activate Employee(s), 7 Resign Employee(s).
    void cmdFileValue_Click(int index);

private:
    enum class Walk { Delete, Activate, Resign };
    void walk(Walk command);
    void showTickedOnly(bool tickedOnly);
    void makeCurrent(int row);

    EmployeeListModel *m_model;
    QTableView *m_list;
    QLineEdit *m_search;
    QCheckBox *m_tickedOnly;
    QList<QPushButton *> m_buttons;
};
