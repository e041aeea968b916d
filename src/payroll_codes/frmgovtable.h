#pragma once

#include "platform/db/setversion.h"
#include "platform/ui/form.h"

#include <QDate>
#include <QStringList>

class QComboBox;
class QFrame;
class QPushButton;
class QTableWidget;

// The window family of the dated government tables: a grid with the rows of one schedule, the date
// box with the schedules stored (a date typed that is not listed yet is a new schedule), Refresh,
// Save and Exit. The grid remembers the schedule it was loaded from; a save writes exactly that
// schedule (or the new one typed), checked whole first and written in one transaction.
class GovTableForm : public ui::Form {
    Q_OBJECT

public:
    // The SSS, PhilHealth and annual-tax editors (`tableIndex` a GovTable), or, with -1, the
    // salary-grade table, edited from the menu and picked from by the employee file.
    GovTableForm(int tableIndex, const QString &caption, const QString &gridName, QWidget *parent = nullptr);

    void formLoad() override;
    bool queryUnload(ui::UnloadMode mode) override;

    void cmdReload_Click();
    void cmdSave_Click();
    void cmdExit_Click();

    // The schedule the grid shows ("MM/dd/yyyy"; "" when none was loaded).
    const QString &loadedDate() const { return m_loadedDate; }
    QTableWidget *grid() const { return m_grid; }

protected:
    bool isSalaryTable() const { return m_table < 0; }
    bool pickMode() const;
    // The grid's data rows as texts.
    QList<QStringList> gridTexts() const;
    void loadGrid(const QString &date);
    void fillDates();
    // Asked before the grid's edits are thrown away; true to go on.
    bool continueOverEdits();
    void pick(int row, int column, bool fromExit = false);
    // The salary table's empty last row, where a new grade is typed.
    void addEntryRow();
    // After a save: the dates listed again and the schedule saved shown as stored.
    void showSaved(const QDate &date);

    bool eventFilter(QObject *watched, QEvent *event) override;

    int m_table;
    QTableWidget *m_grid;
    QComboBox *m_cmbSchedDate;
    QPushButton *m_cmdReload;
    QPushButton *m_cmdSave;
    QPushButton *m_cmdExit;
    QFrame *m_fmeButton;
    QStringList m_listedDates;
    QString m_loadedDate;
    QList<QStringList> m_loadedTexts; // the grid as it was loaded
    QString m_shownDate; // the box's date before the last choice (for going back when a choice is declined)
    bool m_dirty = false;
    bool m_loading = false;
    // The schedule shown, as its save claims it.
    db::SetVersion m_set;
};

class frmSSSTable : public GovTableForm {
    Q_OBJECT
public:
    static void registerWith(ui::FormHost &host);
    explicit frmSSSTable(QWidget *parent = nullptr);
};

class frmMedicareTable : public GovTableForm {
    Q_OBJECT
public:
    static void registerWith(ui::FormHost &host);
    explicit frmMedicareTable(QWidget *parent = nullptr);
};

class frmTaxTableAnnual : public GovTableForm {
    Q_OBJECT
public:
    static void registerWith(ui::FormHost &host);
    explicit frmTaxTableAnnual(QWidget *parent = nullptr);
};

// The salary-grade table: edited and saved from the menu (Mode 2; a new tranche is a new schedule
// date typed into the date box), or shown modally to pick a salary (Mode 1): a step cell picked by
// double-click, Enter or Exit sets Value, Grade, Step and SalStepDate.
class frmSalaryTable : public GovTableForm {
    Q_OBJECT
public:
    static void registerWith(ui::FormHost &host);
    explicit frmSalaryTable(QWidget *parent = nullptr);

    // Opens the picker modally (closing the menu's window first when it is open); true when a salary
    // was picked. The pick is then in the form's properties Value, Grade, Step and SalStepDate.
    static bool PickSalary(ui::FormHost &host);
};
