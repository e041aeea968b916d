#pragma once

#include "platform/db/setversion.h"
#include "platform/ui/form.h"

#include <QStringList>

class QFrame;
class QLineEdit;
class QMenu;
class QPushButton;
class QTableView;

namespace ui {
class FormHost;
}

// "Service Record": the service-record rows of one employee, or of the employees of a department
// walked one at a time, under the employee's profile. Adds, views or edits (frmServiceRecordFile)
// and deletes rows.
class frmServiceRecord : public ui::Form {
    Q_OBJECT

public:
    // Registers the form as "frmServiceRecord", an MDI child.
    static void registerWith(ui::FormHost &host);

    explicit frmServiceRecord(QWidget *parent = nullptr);

    void formLoad() override;
    // Each show: the focus on Close.
    void formShown() override;
    // Opens large enough to show its fields and its list's columns.
    QSize sizeHint() const override;

    void ShowPointer(bool visible);
    // List, header and counter for the employee; a failed read is shown and the window kept.
    void LoadEmployee(const QString &empNum);
    // The list again, for the employee of the header (after a save or a delete).
    void RefreshList();
    // Hides this window and shows the entry window for the properties set.
    void ShowFileWindow();

    void AddRecord();
    void EditRecord();
    void DeleteRecord();
    void ShowHelp();
    // 0 next, 1 back.
    void cmdPosition_Click(int index);
    // 0 another employee, 1 another department.
    void cmdDepartment_Click(int index);

    QTableView *list() const { return m_list; }
    QLineEdit *field(int index) const { return m_fields.value(index); }
    QLineEdit *pointer() const { return m_txtPointer; }
    bool pointerShown() const { return m_pointerShown; }
    QMenu *popup() const { return m_popup; }

private:
    // The entry window's properties from the current row (edit) or empty (add).
    void prepareServiceRecordFile(bool fromRow);

    QTableView *m_list;
    QList<QLineEdit *> m_fields;
    QLineEdit *m_txtPointer;
    QList<QFrame *> m_navigator;
    QMenu *m_popup;
    QStringList m_employees;
    int m_count = 0;
    int m_position = 0;
    // The employee's service record as the list read it, as each save claims it.
    db::SetVersion m_set{QStringLiteral("tbpServiceRecord")};
    bool m_pointerShown = false;
};
