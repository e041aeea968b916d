#pragma once

#include "employees/clsemployeeprofile.h"
#include "employees/employeefilesave.h"
#include "platform/ui/form.h"

#include <QHash>
#include <QSet>

#include <functional>

class QCheckBox;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QStandardItemModel;
class QTabWidget;
class QTableView;
class QVBoxLayout;
namespace ui {
class DateBox;
class FormHost;
}

// The employee file editor: one employee on ten pages, opened for one employee (ViewMode 0,
// ModeKey the number) or for a department walked with previous and next (ViewMode 1, ModeKey the
// department). It shows its own copy of the record, so another form's load never changes it; a save
// writes the whole file in one transaction, claimed at the version that was shown.
class frmEmployeeFile : public ui::Form {
    Q_OBJECT

public:
    static void registerWith(ui::FormHost &host);

    explicit frmEmployeeFile(QWidget *parent = nullptr);

    void formLoad() override;
    bool queryUnload(ui::UnloadMode mode) override;
    void formUnload() override;

    // ---- the field table ----
    enum class Format { Text, Code, Date, Rate, Rate00, Number };
    struct Field {
        char control;     // 'T' a text box txtFileValue, 'D' a date box dtpFileValue
        int index;        // the control's index
        int page;         // -1 the header, else the page
        const char *caption;
        const char *property; // the record's property ("" for the entry boxes of the detail pages)
        Format format;
        const char *lookup; // the look-up member of a code ("" for none)
    };
    static const QList<Field> &fields();

    // ---- what the tests and the other forms reach ----
    QLineEdit *txtFileValue(int index) const { return m_txt.value(index); }
    ui::DateBox *dtpFileValue(int index) const { return m_dtp.value(index); }
    QLineEdit *lblDescription(int index) const { return m_desc.value(index); }
    QCheckBox *chkFileValue(int index) const { return m_chk[index]; }
    QLineEdit *txtAge(int index) const { return m_age[index]; }
    QPushButton *cmdShowList(int index) const { return m_showList.value(index); }
    QPushButton *cmdCompute(int index) const { return m_compute.value(index); }
    QTabWidget *tabs() const { return m_tabs; }
    QTabWidget *rateTabs() const { return m_rateTabs; }
    QLineEdit *txtPointer() const { return m_txtPointer; }
    QPushButton *cmdSaveAll() const { return m_cmdSaveAll; }
    QPushButton *cmdAddCancel() const { return m_cmdAddCancel; }
    QPushButton *cmdExit() const { return m_cmdExit; }
    QPushButton *cmdPosition(int index) const { return m_cmdPosition[index]; }
    QPushButton *cmdProvAddress() const { return m_cmdProvAddress; }
    QPushButton *cmdAddPicture() const { return m_cmdAddPicture; }
    QWidget *saveFrame() const { return m_saveFrame; }
    QWidget *navigator() const { return m_navigator; }
    QLabel *imgPhoto() const { return m_imgPhoto; }
    QTableView *detailGrid(int page) const;
    QPushButton *detailButton(int page, int which) const; // which: 0 Add, 1 Save, 2 Remove
    QString editState() const { return m_editState; }
    bool serviceFieldChanged() const { return m_serviceFieldChanged; }
    const clsEmployeeProfile &record() const { return m_record; }
    // The fields in the order Tab, Enter and Down walk them.
    QList<QWidget *> focusOrder() const { return m_focusOrder; }
    // The page that holds a field (-1 the header).
    int pageOf(QWidget *field) const { return m_pageOf.value(field, -1); }

    void DisplayProfile(const QString &empNum, bool keepNumber = false);
    // The rate conversions of the basic rates; "" when the company profile gives no usable days or
    // hours (the message is shown).
    QString ComputeMonthly(const QString &amount, int mode);
    QString ComputeDaily(const QString &amount, int mode);
    QString ComputeHour(const QString &amount, int mode);
    QString ComputeMinute(const QString &amount, int mode);
    void ComputeMasteral(int state);
    void FormatNumerics();
    bool CheckRequiredFields();
    // The employee's photo, read once: a JPEG by content of at most 2 MB; true when it is chosen.
    bool choosePhoto(const QString &fileName);
    // The save (the Save button and F2).
    void cmdSaveAll_Click();
    void cmdAddCancel_Click();
    // The "Service Record" button: the service record of the employee shown, opened afresh.
    void cmdServiceRecord_Click();
    void cmdPosition_Click(int index);
    void ConfirmExit();

    // Whether the rights code or the report group allow a save without the supervisor.
    static bool savesWithoutSupervisor(const QString &rightsCode, bool reportGroupO);

    static constexpr qint64 kMaxPhotoBytes = 2 * 1024 * 1024;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The window, part by part: the header's fields, the ten tabs (each special page in its own
    // step), the sub-file buttons down the left, F9/F10 and the navigator, Save and Close.
    void buildWindow();
    QWidget *buildHeader();
    void buildTabs();
    QWidget *buildIdentificationPage();
    QWidget *buildEmploymentPage();
    QWidget *buildWageAndTaxPage();
    QWidget *buildContactsPage();
    QWidget *buildPhotoPage();
    QVBoxLayout *buildFileButtons();
    QHBoxLayout *buildCommandLine();
    QWidget *buildNavigator();
    QHBoxLayout *buildSaveLine();
    QWidget *buildPage(int page);
    void addField(QWidget *parent, class QGridLayout *grid, int row, int column, const Field &field);
    QWidget *addDateField(QWidget *parent, const Field &field);
    QWidget *addTextField(QWidget *parent, const Field &field);
    // The "..." beside a field: its code's list, the salary table, the link, or the box itself.
    QPushButton *addListButton(QWidget *parent, int index);
    // The "=" beside a rate that converts it to the others.
    QPushButton *addComputeButton(QWidget *parent, int index);
    void buildFocusOrder();
    void ApplySetupOptions();
    void SetEditState(int state);
    void ClearEmployeeFields();
    void selectTab(int index);
    void tabSelected(int index);
    void moveFocus(QWidget *from, bool forward);
    void textEdited(int index);
    void markChanged(int index);
    void codeLookup(int index);
    void salaryPick(bool nextRateOnly);
    void linkPick();
    void fieldLeft(int index);
    // MI from a Middlename the clerk changed: its first letter, upper-cased.
    void takeMiddleInitial();
    bool checkEmployeeNumber();
    bool checkMachineNumber();
    void computeClicked(int index);
    void cmdAddPicture_Click();
    void cmdProvAddress_Click();
    void cmdDepartment_Click(int index);
    void showAge(const QString &dateText, QLineEdit *years, QLineEdit *months, QLineEdit *days);
    bool askIgnoreChanges();
    struct EmployeeFileEntries collectEntries();
    std::optional<db::Values> serviceRecordRow(const QString &number);
    bool validateInput();
    void showPhoto(const QImage &image);

    // ---- detail pages ----
    void buildDetailPage(int page, QWidget *host);
    void addDetailChecks(int page, QGridLayout *boxGrid);
    // Add, Save and Remove of a detail page.
    QVBoxLayout *buildDetailButtons(int page);
    void fillDetails();
    void fillGrid(int page, const db::Rowset &rows);
    void detailAdd(int page);
    void detailSave(int page);
    // A detail row to save: the call that stores it, the row as its list shows it, what to say after.
    struct DetailToSave {
        EmployeeFileEntries::DetailRow detail;
        QList<QString> shown;
        QString done;
    };
    // Each page's entry read from its boxes; false (the clerk told why) when it cannot be saved.
    bool dependentToSave(int row, DetailToSave &entry);
    bool leaveToSave(int row, DetailToSave &entry);
    bool skillToSave(DetailToSave &entry);
    bool offenseToSave(int row, DetailToSave &entry);
    qint64 detailKey(int page, int row, const char *label) const;
    // Kept in the window (its list and the rows to store) until the employee file is saved.
    void keepPendingDetail(int page, int row, const DetailToSave &entry);
    void detailRemove(int page);
    void detailRowClicked(int page);
    void ClearDependentEntry();
    void ClearSkillEntry();
    void ClearOffenseEntry();
    void ClearLeaveEntry();
    void enableDetailSave(int page);
    void refillDetail(int page);
    bool savedEmployee() const;

    clsEmployeeProfile m_record;
    QHash<int, QLineEdit *> m_txt;
    QHash<int, ui::DateBox *> m_dtp;
    QHash<int, QLineEdit *> m_desc;
    QHash<int, QPushButton *> m_showList;
    QHash<int, QPushButton *> m_compute;
    QHash<int, QLabel *> m_captions;
    QHash<QWidget *, int> m_pageOf;
    QHash<QWidget *, int> m_indexOf; // text boxes only
    QCheckBox *m_chk[4] = {};
    QLineEdit *m_age[3] = {};
    QTabWidget *m_tabs = nullptr;
    QTabWidget *m_rateTabs = nullptr;
    QTabWidget *m_dateTabs = nullptr;
    QLineEdit *m_txtPointer = nullptr;
    QPushButton *m_cmdExit = nullptr;
    QPushButton *m_cmdSaveAll = nullptr;
    QPushButton *m_cmdAddCancel = nullptr;
    QPushButton *m_cmdFile[10] = {};
    QPushButton *m_cmdDepartment[2] = {};
    QPushButton *m_cmdPosition[2] = {};
    QPushButton *m_cmdProvAddress = nullptr;
    QPushButton *m_cmdAddPicture = nullptr;
    QWidget *m_saveFrame = nullptr;
    QWidget *m_navigator = nullptr;
    QLabel *m_imgPhoto = nullptr;
    QLabel *m_machineCaption = nullptr;
    QHash<int, QTableView *> m_grids;
    QHash<int, QStandardItemModel *> m_gridModels;
    QHash<int, QList<QPushButton *>> m_detailButtons;
    QList<QWidget *> m_focusOrder;
    QSet<int> m_disabledHeaders;

    QStringList m_empList;
    int m_position = 0;
    int m_count = 0;
    QString m_editState = QStringLiteral("0");
    QString m_remembered;
    bool m_ready = false;
    bool m_keepOpen = true;
    bool m_displaying = false;
    bool m_serviceFieldChanged = false;
    bool m_exitConfirmed = false;
    // Rate boxes as the display wrote them, with the stored values behind them.
    QHash<int, QString> m_shownRate;
    QHash<int, QString> m_storedRate;
    QString m_loadedNext;
    QString m_loadedPrev;
    // The chosen photo and the number of the employee it was chosen for.
    QByteArray m_photoBytes;
    QString m_photoFor;
    // Detail rows of an employee not saved yet, and the adding marks and selected keys of the pages.
    QList<EmployeeFileEntries::DetailRow> m_pendingRows;
    QHash<int, bool> m_addingDetail;
    QHash<int, qint64> m_selectedKey;
};
