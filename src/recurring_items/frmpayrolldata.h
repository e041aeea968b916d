#pragma once

#include "platform/db/loadedrows.h"
#include "platform/ui/form.h"

#include <QHash>
#include <QPointer>
#include <QStringList>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMdiSubWindow;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTableView;
class frmStandingItems;

namespace ui {
class DateBox;
class FormHost;
} // namespace ui

// The recurring-items editor: one employee's allowance grants, loans, insurances, other earnings and
// other deductions on five tabs, for one employee (ViewMode "0", ModeKey the employee number) or the
// employees of a department walked one by one (ViewMode "1", ModeKey the department code).
//
// Tabs 1 to 4 are the standing-items window of their kind in the editor's form; tab 0 keeps the
// employee's allowance grants.
class frmPayrollData : public ui::Form {
    Q_OBJECT
public:
    static void registerWith(ui::FormHost &host);

    explicit frmPayrollData(QWidget *parent = nullptr);

    void formLoad() override;
    bool queryUnload(ui::UnloadMode mode) override;

    void ShowPointer(bool show);
    void LoadEmployee(const QString &empNum);
    // Kind 0 the allowances, 1 to 4 loans, insurances, other earnings, other deductions; list 0 the
    // items, 1 the delays.
    void RefreshList(int kind, int list, const QString &empNum);
    void ClearDataEntry(int kind, int list);

    void cmdPosition_Click(int index); // 0 next, 1 previous
    void cmdDepartment_Click(int index); // 0 another employee, 1 a department
    void cmdAddNew_Click();
    void cmdAFileValue_Click(int index); // 1 Delete, 3 Save
    void mshList_Click(int row);         // a row of the allowance list
    void CloseForm();
    // The window became the active window after another one was.
    void windowActivated();

    // The controls, by their names and indexes.
    QTabWidget *tabEarnings() const { return m_tabs; }
    frmStandingItems *storeTab(int kind) const { return m_storeTabs.value(kind); }
    QLineEdit *txtFileValue(int index) const { return m_txt.value(index); }
    QLineEdit *txtPointer() const { return m_txtPointer; }
    QWidget *fmePointer() const { return m_pointer; }
    QTableView *mshList() const { return m_allowances; }
    QPushButton *cmdAddNew() const { return m_cmdAddNew; }
    QPushButton *cmdAFileValue(int index) const { return m_cmdA.value(index); }
    QPushButton *cmdExit() const { return m_cmdExit; }
    QComboBox *cmbFileValue() const { return m_calculation; }
    QLabel *lblPercentage() const { return m_lblPercentage; }
    QCheckBox *chkAFileValue() const { return m_active; }
    QRadioButton *optDateGranted(int index) const { return index == 0 ? m_optEtd : m_optOther; }
    ui::DateBox *dtpFileValue(int index) const { return index == 0 ? m_etdDate : m_otherDate; }
    // Whether the user changed a tab's fields since they were last shown or saved.
    bool hasUnsavedEdits() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void buildLayout();
    QWidget *buildAllowancesTab();
    bool confirmDiscard();
    bool confirmDiscardAllowance();
    bool allowanceTabUsable() const;
    void allowanceEdited();
    void selectCalculation(bool percent);
    void chooseDateOption(bool etd);
    ui::DateBox *chosenDate() const;
    void onSubWindowActivated(QMdiSubWindow *window);

    QHash<int, QLineEdit *> m_txt;
    QHash<int, frmStandingItems *> m_storeTabs;
    QHash<int, QPushButton *> m_cmdA;
    QTabWidget *m_tabs = nullptr;
    QWidget *m_pointer = nullptr;
    QLineEdit *m_txtPointer = nullptr;
    QTableView *m_allowances = nullptr;
    QPushButton *m_cmdAddNew = nullptr;
    QPushButton *m_cmdExit = nullptr;
    QComboBox *m_calculation = nullptr;
    QLabel *m_lblPercentage = nullptr;
    QCheckBox *m_active = nullptr;
    QRadioButton *m_optEtd = nullptr;
    QRadioButton *m_optOther = nullptr;
    ui::DateBox *m_etdDate = nullptr;
    ui::DateBox *m_otherDate = nullptr;

    QStringList m_employeeNumbers;
    int m_employeePosition = 0;
    int m_employeeCount = 0;
    bool m_formReady = true;
    QString m_dateEmployedText;
    bool m_allowanceFilling = false;
    bool m_allowanceEdited = false;
    bool m_grantShown = false;
    qint64 m_grantId = 0; // the id of the grant shown; 0 for none or a new one
    db::LoadedRows m_grantShownAt{QStringLiteral("ALLOWANCE")}; // the version the grant shown was listed at
    // Another window was active since this one last was (a message box or picker of the editor's
    // own does not count).
    bool m_otherWindowActive = true;
    QPointer<QMdiSubWindow> m_subWindow;
};
