#pragma once

#include "platform/ui/form.h"

#include <QHash>
#include <QStringList>

class PawaYusaBox;
class QCheckBox;
class QLineEdit;
class QPushButton;
class QTreeWidget;

namespace db {
class Rowset;
}
namespace ui {
class DateBox;
class FormHost;
} // namespace ui

// The standing-items viewer: one employee's profile and a tree of his loans, insurances, other
// earnings and other deductions, for one employee (ViewMode 0), a department (1) or every employee
// from A to Z (2), stepped through with F3 and F4. It reads and changes nothing else.
class frmBuildCentral : public ui::Form {
    Q_OBJECT
public:
    static void registerWith(ui::FormHost &host);

    explicit frmBuildCentral(QWidget *parent = nullptr);

    void formLoad() override;

    void ShowPointer(bool show);
    void LoadEmployee(const QString &empNum);
    void RefreshList(const QString &empNum);
    // The tree of the rows of the store read (Category, Code, Amortization, Description, Start, End).
    static void LoadTreeView(QTreeWidget *tree, const db::Rowset &rows);

    void cmdPosition_Click(int index); // 0 next (F4), 1 previous (F3)
    void cmdDepartment_Click(int index); // F9 one employee, F10 a department, F11 all, F12 pick in the list

    QLineEdit *txtFileValue(int index) const { return m_txt.value(index); }
    QLineEdit *txtPointer() const { return m_txtPointer; }
    QWidget *fmePointer() const { return m_pointer; }
    QPushButton *cmdDepartment(int index) const { return m_cmdDepartment.value(index); }
    QTreeWidget *trvFileValue() const { return m_tree; }
    PawaYusaBox *detailBox(const QString &name) const;

private:
    QHash<int, QLineEdit *> m_txt;
    QHash<int, QPushButton *> m_cmdDepartment;
    QWidget *m_pointer = nullptr;
    QWidget *m_pickFrame = nullptr;
    QLineEdit *m_txtPointer = nullptr;
    QTreeWidget *m_tree = nullptr;
    QList<PawaYusaBox *> m_details;

    QStringList m_employees;
    int m_position = 0;
    int m_count = 0;
};
