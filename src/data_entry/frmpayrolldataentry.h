#pragma once

#include "data_entry/clsdataentrycollection.h"
#include "data_entry/dataentryrows.h"
#include "data_entry/dataentrysave.h"
#include "platform/ui/form.h"

#include <QHash>
#include <QStringList>

#include <array>
#include <functional>

class QCheckBox;
class QFrame;
class QGridLayout;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QMdiSubWindow;
class QMenu;
class QPushButton;
class QTabWidget;
class QTableWidget;

namespace ui {
class FormHost;
}

// "Payroll Data Entry": the days, hours and minutes of every pay code of one employee for the
// current period, the computation switches, the salary hold and a remark; one employee, the
// employees of one department, or all employees from A to Z, walked one by one. F2 saves all of it
// in one transaction; every way out of an employee with unsaved edits asks first.
class frmPayrollDataEntry : public ui::Form {
    Q_OBJECT

public:
    // Registers the form as "frmPayrollDataEntry", an MDI child.
    static void registerWith(ui::FormHost &host);

    explicit frmPayrollDataEntry(QWidget *parent = nullptr);

    void formLoad() override;
    bool queryUnload(ui::UnloadMode mode) override;

    void LoadEmployee(const QString &empNum);
    void ClearDataEntry();
    void LoadBuildFilePercentRate();
    void RefreshList(int index, const QString &empNum, const QString &payrollDate);
    void FormatNumerics();
    void ShowPointer(bool state);
    void CloseDataEntry();

    // The commands of the window.
    void cmdSave_Click();
    void cmdPrevious_Click();
    void cmdNext_Click();
    void cmdJump_Click();
    void cmdOtherDepartmentWorkload_Click();
    void mshList_DblClick(int index);
    void popupAction(const QString &key);
    // A function key or Esc as the window handles it (true when it acted on the key).
    bool handleKey(int key, Qt::KeyboardModifiers modifiers, bool release = false);

    // What the window shows, for the tests and the status of the window.
    QLineEdit *box(const QString &code, int unit) const; // unit 0 DAY, 1 HOUR, 2 MIN
    QLineEdit *infoBox(int index) const { return m_info[index]; } // in the order of LoadEmployee
    QLineEdit *remarksBox() const { return m_remarks; }
    QLineEdit *totalBox(int index) const { return m_total[index]; }
    QLineEdit *otherRateBox(int index) const { return m_rate[index]; }
    QCheckBox *switchBox(int index) const { return m_switch[index]; } // in the order of the save
    QCheckBox *holdBox() const { return m_chkHold; }
    QTableWidget *list(int index) const { return m_list[index]; }
    QTabWidget *tabs() const { return m_tabs; }
    QPushButton *saveButton() const { return m_cmdSave; }
    QString rowCaption(const QString &code) const;
    bool rowShown(const QString &code) const;
    bool isDirty() const { return m_dirty; }
    bool pointerShown() const { return m_pointerShown; }
    bool otherRatesShown() const { return m_otherRatesShown; }
    QString counterText() const;
    QStringList popupItems() const;
    const dataentry::Layout &layout() const { return m_layout; }
    // Marks the window as edited by the user, as a typed change does.
    void markDirty();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct RowWidgets {
        QLabel *caption = nullptr;
        std::array<QLineEdit *, 3> box{};
    };

    // The window, part by part: the employee's lines, the tabs, the switches, the two lists (with
    // the other rates over them), the hint and navigator line, the remarks, the buttons, the pop-up.
    void buildLayout();
    QGroupBox *buildInfoFrame();
    QWidget *buildTab(int tab);
    QGroupBox *buildStatusFrame();
    QGridLayout *buildListsPlace();
    QGroupBox *buildItemList(int i, const QString &caption);
    QFrame *buildOtherRates();
    QHBoxLayout *buildHintLine();
    QWidget *buildNavigator();
    QHBoxLayout *buildRemarksLine();
    QHBoxLayout *buildButtonLine();
    void buildPopupMenu();
    void applyOptions();
    void LoadDataEntry(const QString &empNum);
    QHash<QString, dataentry::RowAmounts> currentAmounts() const;
    void setSwitch(int index, const QString &field);
    void switchClicked(int index);
    bool askLeave();
    void move(int delta);
    void runCommand(const QString &key, bool hideFirst);
    void openItemWindow(const QString &form);
    void selectNextTab();
    void windowActivated(QMdiSubWindow *window);
    QList<QLineEdit *> entryOrder() const;
    bool moveInEntryOrder(QLineEdit *from, bool forward);
    // The entry boxes first in the tab order, in the entry order, then Save, then the rest.
    void setEntryTabOrder();
    // The focus on the first box of the tab's first row on view.
    void focusFirstBoxOf(int tab);
    QString empNum() const;

    std::array<RowWidgets, dataentry::kRowCount> m_rows{};
    std::array<QLineEdit *, 9> m_info{};
    std::array<QCheckBox *, 12> m_switch{};
    std::array<Qt::CheckState, 12> m_switchState{};
    QCheckBox *m_chkHold = nullptr;
    std::array<QTableWidget *, 2> m_list{};
    std::array<QLineEdit *, 2> m_total{};
    std::array<QLineEdit *, 12> m_rate{};
    QFrame *m_otherRates = nullptr;
    QLabel *m_lblRemarks = nullptr;
    QLineEdit *m_remarks = nullptr;
    QTabWidget *m_tabs = nullptr;
    QFrame *m_overtimeLine = nullptr;
    QPushButton *m_cmdSave = nullptr;
    QPushButton *m_cmdExit = nullptr;
    QPushButton *m_cmdJump = nullptr;
    QPushButton *m_cmdOtherDept = nullptr;
    QWidget *m_navigator = nullptr;
    QLineEdit *m_txtPointer = nullptr;
    QMenu *m_popup = nullptr;

    dataentry::Options m_options;
    dataentry::Layout m_layout;
    clsDataEntryCollection m_entries;
    qint64 m_entryVersion = 0; // the switches, remarks and hold as loaded: what a save claims
    QHash<QString, dataentry::RowAmounts> m_loadedAmounts;
    QString m_loadedDate;  // the active half's date of the load: the amounts' date
    QString m_currentDate; // the monthly-aware date of the load: remarks, hold, lists
    QString m_salaryScheme; // of the employee loaded: whether his Regular days take days of the half
    QStringList m_empList;
    int m_count = 0;
    int m_position = 0;
    bool m_loaded = false;
    bool m_dirty = false;
    bool m_busy = false;
    bool m_leaveConfirmed = false;
    bool m_pointerShown = false;
    bool m_otherRatesShown = false;
    int m_pendingMove = 0; // F3 (-1) or F4 (+1) pressed and let through, acting on its release
};
