#pragma once

#include "platform/ui/form.h"
#include "standing_items/standingitemsmember.h"
#include "standing_items/storeentry.h"

#include <QHash>
#include <QList>
#include <QStringList>

#include <functional>

class QCheckBox;
class QGridLayout;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QStatusBar;
class QTableView;
class QWidget;

namespace ui {
class DateBox;
class FormHost;
class HoverButton;
} // namespace ui

// The window of an employee's standing items of one kind (loans, insurances, other deductions or
// other earnings, by its member): the profile, the list of items, the selected item's collection
// period and details, and its delays. Callers set ViewMode ("0" one employee, "1" a department) and
// ModeKey (the employee number or the department code) and show it.
//
// Controls keep the indexes the forms have always used, so that txtFileValue(11) is the Code box
// and cmdFileValue(3) the Save button on every member.
class frmStandingItems : public ui::Form {
    Q_OBJECT
public:
    // Registers the four members under their names, as MDI children.
    static void registerWith(ui::FormHost &host);

    explicit frmStandingItems(const StandingItemsMember &member, QWidget *parent = nullptr);

    void formLoad() override;
    bool queryUnload(ui::UnloadMode mode) override;

    const StandingItemsMember &member() const { return m_member; }

    void ShowPointer(bool show);
    void LoadEmployee(const QString &empNum);
    void ClearDataEntry(int side);
    void RefreshList(int index);
    void FormatNumerics();
    void UpdateComputation();

    // The commands of the buttons: New, Delete, Refresh, Save, Print/View Ledger; the delay's New,
    // Delete, Save and Reload; Next and Previous; the employee and department buttons.
    void cmdFileValue_Click(int index);
    void cmdDelay_Click(int index);
    void cmdPosition_Click(int index);
    void cmdDepartment_Click(int index);
    void cmdShowList_Click(int index);
    // A click on a row of the items (0) or delay (1) list.
    void mshList_Click(int index, int row);

    // Closes the window, asking first when there are unsaved edits.
    void CloseForm();
    // Asks "Record is not yet saved..." when there are unsaved edits; false when the user says No.
    bool confirmDiscard();
    // F3: the picker of the focused box (the code, the four dates with a picker), if any.
    void ShowListForFocus();

    // As a tab of the recurring-items editor: the employee the editor shows (its lists read for him),
    // and the editor's activation (a loan shown keeps its amortization).
    void showEmployeeOfEditor(const QString &empNum, const QString &name);
    // The editor asked about the unsaved edits and the user let them go.
    void dropUnsavedEdits() { settleDisplay(); }
    void setItemShown();
    // Enter in a box moved the focus on: Enter in Amortization fills an empty balance with the amount,
    // Enter in an empty Code box opens the look-up (where the member does so).
    void enterPressedIn(QWidget *box);
    void delayDetailsChanged();

    // Whether the user changed the entry or delay fields since they were last shown or saved.
    bool hasUnsavedEdits() const { return m_userEdited; }

    // The controls, by their indexes.
    QLineEdit *txtFileValue(int index) const { return m_txt.value(index); }
    ui::DateBox *dtpFileValue(int index) const { return m_dtp.value(index); }
    QPushButton *cmdFileValue(int index) const;
    QPushButton *cmdDelay(int index) const;
    QCheckBox *chkFileValue(int index) const { return m_chk.value(index); }
    QRadioButton *optFileValue(int index) const;
    QTableView *mshList(int index) const;
    QGroupBox *fmeList(int index) const { return m_fme.value(index); }
    QLabel *lblDescription(int index) const { return m_desc.value(index); }
    QLineEdit *txtPointer() const { return m_txtPointer; }
    QWidget *fmePointer() const { return m_pointer; }
    QString pDateStart() const { return m_pDateStart; }

    // What the entry save and the delay save send (tests read them).
    StoreEntry entryFromFields(bool withDepartment) const;
    DelayEntry delayFromFields() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The window, part by part: the employee line, the list, the collection period, the details, the
    // ledger and save, the delays, the key hints; then the buttons' wiring and the order of entry.
    void buildLayout();
    QHBoxLayout *buildEmployeeLine(QList<QWidget *> &employeeParts);
    QWidget *buildPointer();
    QGroupBox *buildListFrame();
    QGroupBox *buildPeriodFrame();
    QGroupBox *buildDetailsFrame();
    void addDepartmentLine(QGridLayout *grid, int row);
    QHBoxLayout *buildActionLine();
    QGroupBox *buildDelayFrame();
    QGroupBox *buildDelayDetails(QGroupBox *delays);
    QStatusBar *buildKeyHints();
    void wireButtons();
    void setEntryOrder();
    QLabel *addCaption(const QString &text);
    ui::HoverButton *addButton(const QString &text);
    QGroupBox *addFrame(int index, const QString &caption);
    // The "..." button that opens index's pick list; it takes no focus.
    ui::HoverButton *addPicker(int index);
    void listRowEntered(int row);
    QLineEdit *addText(int index, bool rightAligned = false, int maxLength = 0, const QString &column = {});
    ui::DateBox *addDate(int index);
    void wireEditing();

    void loadDepartmentEmployee();
    void fillProfile();
    void DisplayRecord(int index);
    bool ValidateEntry();
    // The window in the form host: this window, or the editor that holds it as a tab.
    ui::Form *hostForm() const;
    void markEdited();
    void settleDisplay(); // the program's fills are done: no unsaved edits

    void textEdited(int index);
    void textChanged(int index);
    void textLeft(int index);
    void proposeDateEnd();
    void pickPayrollDate(int index);
    void pickCode();
    void pickDepartment();
    void openLedger();
    // Runs a call of the window; a failure is shown (a save's says that nothing was saved) and gives false.
    bool runStatement(const std::function<void()> &statement, bool save = false);
    QString codeDescription(const QString &code);

    const StandingItemsMember &m_member;
    QHash<int, QLineEdit *> m_txt;
    QHash<int, ui::DateBox *> m_dtp;
    QHash<int, ui::HoverButton *> m_cmd;
    QHash<int, ui::HoverButton *> m_delayButtons;
    QHash<int, QCheckBox *> m_chk;
    QHash<int, QGroupBox *> m_fme;
    QHash<int, QLabel *> m_desc;
    QRadioButton *m_optSkip = nullptr;
    QRadioButton *m_optExtend = nullptr;
    QTableView *m_list = nullptr;
    QTableView *m_delayList = nullptr;
    QWidget *m_pointer = nullptr;
    QLineEdit *m_txtPointer = nullptr;
    QLabel *m_delayRemarksLabel = nullptr;
    QLabel *m_departmentLabel = nullptr;
    QPushButton *m_departmentPicker = nullptr;
    QWidget *m_delayBox = nullptr;

    QStringList m_departmentEmployees;
    int m_employeeIndex = 0;
    int m_employeeCount = 0;
    bool m_keepOpen = true;
    bool m_textEdited = false;
    bool m_keepAmortization = false;
    bool m_userEdited = false;
    bool m_filling = false;
    bool m_refusing = false; // a refused save is moving the focus to its box
    bool m_selectingRow = false; // the window's own move of a list's highlight
    int m_shownRow = -1;         // the row of the items list whose entry the details show
    QString m_pDateStart;
    QString m_listedSkipDate; // the skip date of the delay shown from the list
    db::LoadedRows m_shown{QStringLiteral("STOREENTRY")}; // the entry shown: its version as listed
};
