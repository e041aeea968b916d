#pragma once

#include "platform/db/setversion.h"
#include "platform/ui/form.h"

#include <QMap>

class QLabel;
class QLineEdit;
class QPushButton;

namespace ui {
class DateBox;
class FormHost;
}

// "Service Record File": one row of an employee's service record, saved with
// sp_SaveEmployeeServiceRecord. An edit carries the row's amounts and key, so that a save keeps the
// amounts and a changed start date moves the row (the old row's delete and the save commit
// together). The service record window is shown again on every way out.
class frmServiceRecordFile : public ui::Form {
    Q_OBJECT

public:
    // Registers the form as "frmServiceRecordFile", an MDI child.
    static void registerWith(ui::FormHost &host);

    explicit frmServiceRecordFile(QWidget *parent = nullptr);

    void formLoad() override;
    // Opens wide enough to show its captions, boxes and descriptions.
    QSize sizeHint() const override;
    bool queryUnload(ui::UnloadMode mode) override;
    void formUnload() override;

    // The checks before a save, in order; the first failure is shown and puts the focus on its field.
    bool ValidateServiceRecord();
    void cmdSave_Click();
    void cmdCancel_Click();
    void ClearServiceRecordFile();
    // The look-up of box `index` (1, 2, 3, 5, 7, 8; 0 the department button).
    void cmdShowList_Click(int index);

    QLineEdit *field(int index) const { return m_fields.value(index); }
    QLabel *description(int index) const { return m_descriptions.value(index); }
    ui::DateBox *dateBox(int index) const { return index == 0 ? m_dateStart : m_dateEnd; }
    QPushButton *saveButton() const { return m_cmdSave; }

private:
    void markDirty();

    QMap<int, QLineEdit *> m_fields;
    QMap<int, QLabel *> m_descriptions;
    ui::DateBox *m_dateStart;
    ui::DateBox *m_dateEnd;
    QPushButton *m_cmdSave;
    QPushButton *m_cmdCancel;
    QPushButton *m_cmdClear;
    bool m_loading = false;
    bool m_closingAll = false;
    // The employee's service record as the list read it, as each save claims it.
    db::SetVersion m_set{QStringLiteral("tbpServiceRecord")};
    QString m_originalStart;
    QString m_originalRate;
};
