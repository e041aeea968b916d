#pragma once

#include "adjustments/adjustmentframe.h"

#include <QMap>

class QLineEdit;
class QPushButton;
class QTabWidget;

namespace ui {
class FormHost;
}

// "Previous Tax Data Entry": the twelve annual tax items of one employee for the company's tax year,
// in four columns (actual, computed, adjustment and the new figure, computed plus adjustment). The
// clerk types an adjustment or a new figure and the form derives the other; the save stores the
// adjustments and the computed column follows them.
class frmPreviousTaxEntry : public adjustments::AdjustmentFrame {
    Q_OBJECT

public:
    // Registers the form as "frmPreviousTaxEntry", an MDI child with ViewMode and ModeKey.
    static void registerWith(ui::FormHost &host);

    // The columns of the items.
    enum Column { Current, Computed, Adjustment, New };

    explicit frmPreviousTaxEntry(QWidget *parent = nullptr);

    void LoadEmployee(const QString &empNum) override;
    void save() override;

    void ClearDataEntry();
    void FormatNumerics();
    // Leaving the Adjustment or New box of an item (1-12): the other is derived from it.
    void leaveItem(int column, int item);

    // The box of an item (1-12) in a column.
    QLineEdit *box(int column, int item) const { return m_items.value(column * 100 + item); }
    QLineEdit *txtFileValue(int index) const { return m_employee.value(index); }
    QTabWidget *sstFileValue() const { return m_tabs; }
    QPushButton *cmdSave() const { return m_cmdSave; }

protected:
    void dataLoad() override;
    QList<std::pair<QKeyCombination, std::function<void()>>> formKeys() override;

private:
    void LoadAnnualTaxData(const QString &empNum);

    QMap<int, QLineEdit *> m_items;
    QMap<int, QLineEdit *> m_employee;
    QTabWidget *m_tabs;
    QPushButton *m_cmdSave;
    QMap<int, bool> m_pending; // an edited box not derived yet, by column * 100 + item
};
