#pragma once

#include "platform/db/setversion.h"

#include "platform/ui/form.h"

#include <QStringList>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

// "Tax Table": the withholding-tax table of the company's tax pay cycle, one schedule at a time: the
// two range rows (amount and percentage of groups 1 to 8) and one row per tax code, edited through
// one cell editor. A save checks the whole grid and replaces that cycle's schedule (or a new one
// typed in the date box) in one transaction.
class frmTaxTableNew : public ui::Form {
    Q_OBJECT

public:
    static void registerWith(ui::FormHost &host);
    explicit frmTaxTableNew(QWidget *parent = nullptr);

    void formLoad() override;
    bool queryUnload(ui::UnloadMode mode) override;

    // Opens the cell editor on the grid's current cell (nothing for a cell that is not edited).
    void Show_TextBox();
    void cmdSave_Click();
    void cmdReload_Click();

    QTableWidget *grid() const { return m_grid; }
    QLineEdit *editor() const { return m_txtEntry; }
    const QString &payCycle() const { return m_cycle; }
    const QString &loadedDate() const { return m_loadedDate; }
    bool isDirty() const { return m_dirty; }
    static bool isEditableCell(int row, int column);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void loadTaxTable(const QString &date);
    void fillDates();
    bool continueOverEdits();
    void commitEntry();
    void moveTo(int row, int column);
    // True when none of the row's entry cells holds text.
    bool isEmptyRow(int row) const;
    // Removes the grid's last row when it is empty (a row appended by Enter and left) and not `keptRow`.
    void dropEmptyLastRow(int keptRow);
    // Keeps the open editor on its cell as the grid scrolls; hides it when the cell scrolls away.
    void followCell();
    QList<QStringList> gridTexts() const;

    QTableWidget *m_grid;
    QLineEdit *m_txtEntry;
    QLabel *m_lblCycle;
    QComboBox *m_cmbSchedDate;
    QPushButton *m_cmdReload;
    QPushButton *m_cmdSave;
    QPushButton *m_cmdExit;
    QString m_cycle;
    QString m_loadedDate;
    // The schedule shown of the cycle, as its save claims it.
    db::SetVersion m_set{QStringLiteral("tbcTaxTable")};
    QString m_shownDate;
    QStringList m_listedDates;
    bool m_dirty = false;
};
