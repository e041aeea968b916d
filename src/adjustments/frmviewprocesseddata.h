#pragma once

#include "adjustments/adjustmentframe.h"
#include "core/decimal.h"
#include "platform/db/loadedrows.h"
#include "platform/db/rowset.h"

#include <QMap>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

namespace ui {
class FormHost;
}

// "Adjustment Entry Form": the processed payslip lines of one employee for the period, one line at
// a time adjusted by a new amount or an adjustment, with the net pay that results. A save records
// the adjustment and the line's new amount together; a line can also be deleted. Shown modally, from
// the menu (one employee or a department) and from the list of negative net pays ("NEGATIVEPAY",
// which closes the form after a save).
class frmViewProcessedData : public adjustments::AdjustmentFrame {
    Q_OBJECT

public:
    // Registers the form as "frmViewProcessedData", a dialog with ViewMode, ModeKey and FormType.
    static void registerWith(ui::FormHost &host);

    explicit frmViewProcessedData(QWidget *parent = nullptr);

    void LoadEmployee(const QString &empNum) override;
    void save() override;

    void ClearDataEntry(int index);
    void RefreshList(int index);
    void LoadNetPay(const QString &empNum, const QString &payrollDate);
    void FormatNumerics();
    // Shows a line of the payslip list in the entry boxes (row from 0).
    void showLine(int row);
    // Leaving an entry box: box 8 and box 9 derive each other and the net pay follows.
    void leaveBox(int index);
    // The commands: 0 new, 1 delete, 2 refresh, 3 save.
    void cmdFileValue_Click(int index);

    QLineEdit *txtFileValue(int index) const { return m_boxes.value(index); }
    QCheckBox *chkActive() const { return m_chkActive; }
    QTableView *mshList() const { return m_grid; }
    QGroupBox *fraPayslip() const { return m_fraPayslip; }
    QPushButton *cmdSave() const { return m_cmdSave; }
    // The date under which the run stored the employee's lines.
    QString payrollDate() const { return m_payrollDate; }

protected:
    void dataLoad() override;
    QList<std::pair<QKeyCombination, std::function<void()>>> formKeys() override;

private:
    QLineEdit *addBox(int index, bool typed = false);
    void deleteLine();
    bool lineSelected() const;
    bool loadList();
    void refuseWrite(const std::exception &error);

    QMap<int, QLineEdit *> m_boxes;
    QCheckBox *m_chkActive;
    QTableView *m_grid;
    QGroupBox *m_fraPayslip;
    QLabel *m_lblForAdjustment;
    QPushButton *m_cmdSave;
    QPushButton *m_cmdDelete;
    QPushButton *m_cmdRefresh;
    QPushButton *m_cmdNew;
    db::Rowset m_rows{QList<db::Column>{}};
    // The version of each line as listed, and the line shown in the boxes: a save or delete claims
    // the shown line at its listed version, so a line another workstation adjusted or a run re-made
    // since is refused.
    db::LoadedRows m_listed{QStringLiteral("PROCESSED")};
    qint64 m_lineId = 0;
    QString m_departmentCode;
    QString m_sectionCode;
    QString m_payrollDate;
    QString m_payType;
    core::Decimal m_storedNetPay;
    bool m_derivePending = false;
};
