#pragma once

#include "platform/db/setversion.h"
#include "platform/ui/form.h"

#include <QList>
#include <QStringList>

class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTableView;

namespace ui {
class DateBox;
class FormHost;
}

// "Longevity ETD List": the longevity effectivity dates of one employee (or of the employees of a
// department, one at a time), each active or not, with the percentage and amount they give. Adds or
// re-saves a date with its rate, remarks and Active box; switches a date; deletes it softly (the
// longevity run does not create it again) or for good.
class frmLongevitySteps : public ui::Form {
    Q_OBJECT

public:
    // Registers the form as "frmLongevitySteps", an MDI child.
    static void registerWith(ui::FormHost &host);

    explicit frmLongevitySteps(QWidget *parent = nullptr);

    void formLoad() override;
    // Each show: the focus on Close.
    void formShown() override;
    bool queryUnload(ui::UnloadMode mode) override;

    void LoadEmployee(const QString &empNum);
    void LoadLongevitySteps(const QString &empNum);
    // The details of a list row.
    void ShowLongevityStep(int row);

    void cmdAddDate_Click();
    void cmdOK_Click();     // Activate / Deactivate
    void cmdDelete_Click(); // soft delete
    void DeleteListRow();   // the Delete key in the list: the row itself
    void cmdReport_Click(); // "Employee List"
    // 0 another employee, 1 another department.
    void cmdDepartment_Click(int index);
    // 0 next, 1 previous.
    void cmdPosition_Click(int index);

    QTableView *list() const { return m_list; }
    // Whether row `row` of the list shows the check picture.
    bool rowActive(int row) const { return m_active.value(row, false); }
    QLineEdit *field(int index) const { return index == 0 ? m_empNum : m_name; }
    QLineEdit *pointer() const { return m_txtPointer; }
    QLineEdit *percentage() const { return m_txtPercentage; }
    QLineEdit *salaryRate() const { return m_txtSalaryRate; }
    QLineEdit *amount() const { return m_txtAmount; }
    QPlainTextEdit *remarks() const { return m_txtRemarks; }
    QCheckBox *activeBox() const { return m_chkActive; }
    ui::DateBox *effectivity() const { return m_dtFileValue; }
    bool isDirty() const { return m_dirty; }

private:
    void updateAmount();
    QString ModeKey() const;
    // Asks before unsaved details are left; true when they may be.
    bool mayLeaveDetails();

    QLineEdit *m_empNum;
    QLineEdit *m_name;
    QLineEdit *m_txtPointer;
    QTableView *m_list;
    QLineEdit *m_txtPercentage;
    ui::DateBox *m_dtFileValue;
    QLineEdit *m_txtSalaryRate;
    QLineEdit *m_txtAmount;
    QPlainTextEdit *m_txtRemarks;
    QCheckBox *m_chkActive;
    QList<bool> m_active;
    QString m_fallbackRate;
    QStringList m_employees;
    int m_count = 0;
    int m_position = 0;
    bool m_dirty = false;
    // The employee's steps as the window read them, as each save claims them.
    db::SetVersion m_set{QStringLiteral("tbpLongevityStep")};
    bool m_filling = false;
};
