#pragma once

#include "platform/db/setversion.h"
#include "platform/ui/form.h"

#include <QList>
#include <QPair>
#include <QString>

#include <functional>
#include <optional>

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTableWidget;

namespace ui {
class FormHost;
}

// " User Settings": an administrator grants one user at a time
//   - the menu rights, one yes/no per menu key, on the tabs "File", "Setup", "Activities", "Reports";
//   - the scope rows on the tab "Rights": department and report group ("*" all);
//   - under the site option DataEntryPerReportGroupAndPayslipFile "1", the payslip files the user may
//     enter within one scope row.
// The users are those of the login database (spSearch_Users). Nothing is written until "Save", which
// needs a chosen user and writes the three sets in one transaction: all of it or nothing. Deleting
// a scope row also drops its payslip-file rights, at that Save.
class frmMenuSettings : public ui::Form {
    Q_OBJECT

public:
    // Registers the window as "frmMenuSettings", a dialog (the menu shows it modally).
    static void registerWith(ui::FormHost &host);
    // What a save does last, before its message; by default the main window rebuilds its menu and
    // toolbar, so that a change of the logged-in user's own rights shows at once (tests put their
    // own step in its place; an empty one does nothing).
    static void setAfterSave(std::function<void()> rebuildMenu);

    explicit frmMenuSettings(QWidget *parent = nullptr);

    void formLoad() override;
    // Closing with unsaved changes to the picked user asks first.
    bool queryUnload(ui::UnloadMode mode) override;

    // The reads of the editor (open for other callers, as they were).
    static QList<QStringList> GetUserSettings(const QString &userCode, const QString &category);
    static QList<QStringList> GetUserRights(const QString &userCode);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // A scope row's department and report group.
    using Scope = QPair<QString, QString>;

    void searchKey(const QString &typed);
    void pickUser(int row);
    void fillRightsList(int category, const QList<QStringList> &rows);
    void rightsListClicked(int category, int row, int column);
    void selectAllClicked(int category, bool checked);
    void setRightsRow(int category, int row, bool allowed);

    void departmentOption(bool all);
    void groupOption(bool all);
    void departmentLookup();
    void groupLookup();
    void refreshDescriptions();
    void cmdAddScope_Click();
    void addScopeRow();
    void scopeRowClicked(int row);
    void cmdDelScope_Click();
    void deleteScopeRow(int row);

    void cmdAddPayslip_Click();
    void cmdDelPayslip_Click();

    void cmdSave_Click();
    void save();

    bool payslipRightsInUse() const;
    // Yes to "discard the unsaved changes to this user?" (or nothing unsaved).
    bool changesMayGo();
    QString userCode() const;

    QLineEdit *m_txtSearch;
    QTableWidget *m_lstUsers;
    QLineEdit *m_txtUserID;
    QLineEdit *m_txtName;
    QTabWidget *m_tabs;
    QTableWidget *m_lstRights[4];
    QCheckBox *m_chkSelectAll[4];

    QTableWidget *m_grdScope;
    QPushButton *m_cmdAddScope;
    QPushButton *m_cmdDelScope;
    QRadioButton *m_optAllDepartments;
    QRadioButton *m_optChooseDepartment;
    QLineEdit *m_txtDeptCode;
    QPushButton *m_cmdDeptLookup;
    QLineEdit *m_txtDeptDescription;
    QRadioButton *m_optAllGroups;
    QRadioButton *m_optChooseGroup;
    QLineEdit *m_txtGroupCode;
    QPushButton *m_cmdGroupLookup;
    QLineEdit *m_txtGroupDescription;

    QGroupBox *m_fraPayslip;
    QTableWidget *m_grdPayslip;
    QPushButton *m_cmdAddPayslip;
    QPushButton *m_cmdDelPayslip;
    QPushButton *m_cmdHidePayslip;

    QPushButton *m_cmdSave;
    QPushButton *m_cmdClose;

    // The scope row the payslip-file list belongs to (the row last clicked), if any.
    std::optional<Scope> m_payslipScope;
    // Scope rows deleted since the user was picked (or last saved): their payslip-file rights go at
    // the next Save.
    QList<Scope> m_droppedScopes;
    // Something changed since the user was picked (or last saved).
    bool m_changed = false;
    // The settings of the user shown, as the save claims them.
    db::SetVersion m_set{QStringLiteral("tbpPayrollUserSettings")};
    // The payslip-file list changed since it was filled for its scope row.
    bool m_payslipChanged = false;
};
