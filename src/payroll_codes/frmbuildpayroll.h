#pragma once

#include "platform/db/rowset.h"
#include "platform/ui/form.h"

#include <QList>

class QCheckBox;
class QComboBox;
class QGridLayout;
class QGroupBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTableView;

// " Payroll Build File": the catalogue of payroll codes, listed by one of sixteen sort modes and
// searched by description, with the chosen code in the record boxes, and the codes marked for the
// projected tax. The boxes take the stored values of the listed row (never the list's formatted
// cells); a save binds every number as a decimal, reloads the catalogue and refreshes the list on
// the saved code; edits not saved are asked about before anything replaces the record on screen.
class frmBuildPayroll : public ui::Form {
    Q_OBJECT

public:
    static void registerWith(ui::FormHost &host);
    explicit frmBuildPayroll(QWidget *parent = nullptr);

    void formLoad() override;
    bool queryUnload(ui::UnloadMode mode) override;

    // The list refetched by the sort mode of the sort box.
    void RefreshList();
    void RefreshProjectedCodes();
    void ClearDataEntry(int index = 0);

    void cmdNew_Click();
    void cmdDelete_Click();
    void cmdSave_Click();
    void cmdRefresh_Click();
    void cmdAdd_Click();
    void cmdRemove_Click();
    void cmdClose_Click();
    void lookUp(int field);

    // The field boxes by the build file's column (0 Code ... 28 InRetroComputation).
    QWidget *field(int column) const { return m_fields.value(column); }
    QString fieldText(int column) const;
    QTableView *list() const { return m_grdList; }
    QTableView *projectedList() const { return m_grdProjected; }
    bool isDirty() const { return m_dirty; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The window, part by part: the fixed controls, the list, the record's fields from the field
    // table (each made by its kind, then placed on its tab), the projected codes, the keyboard order.
    void buildControls();
    void setUpFixedControls();
    void buildListFrame();
    void buildRecordPages();
    QWidget *makeFieldControl(int field);
    void placeField(int field, QGridLayout *grid, int &row);
    void buildProjectedPage();
    void setKeyboardOrder();
    void wireControls();
    // The list refetched in `mode`, on the row of `selectCode` when it is listed (else the first).
    void fillList(int mode, const QString &selectCode);
    void ShowBuildRow(int row);
    // The version of the code in the boxes as the list read it (0 for a new record): what its save
    // and its deletion are held to.
    qint64 shownVersion() const;
    void setFieldText(int column, const QString &text);
    void showDescription(int column);
    void markChanged();
    bool continueOverEdits();
    void listRowChanged(int row);
    void search(const QString &text);
    void renumberIfNew();
    bool chooseListRow(int row);

    QGroupBox *m_fraList;
    QLineEdit *m_txtSearch;
    QTableView *m_grdList;
    QComboBox *m_cmbSort;
    QTabWidget *m_tabs;
    QTableView *m_grdProjected;
    QPushButton *m_cmdNew;
    QPushButton *m_cmdDelete;
    QPushButton *m_cmdSave;
    QPushButton *m_cmdClose;
    QPushButton *m_cmdRefresh;
    QPushButton *m_cmdAdd;
    QPushButton *m_cmdRemove;
    QList<QWidget *> m_fields;              // 29, by column
    QList<QLineEdit *> m_descriptions;      // 29, the description boxes of the look-up fields (else null)
    QList<QWidget *> m_tabOrder;
    QWidget *m_codeLimit = nullptr;
    QWidget *m_saveLimit = nullptr;

    db::Rowset m_rows;       // the listed rows as stored
    int m_shownRow = -1;     // the list row in the boxes (-1: none, a new or cleared record)
    int m_listMode = 0;      // the sort mode the list was fetched in
    bool m_newRecord = false;
    bool m_dirty = false;
    bool m_quiet = false;    // the program fills the boxes: no change is marked
    bool m_listChosen = false;
    bool m_projectedChosen = false;
};
