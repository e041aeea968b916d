#pragma once

#include "adjustments/adjustmentframe.h"
#include "core/decimal.h"
#include "platform/db/setversion.h"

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
// adjustments. The computed column is what the program computes from the lines, whatever the
// adjustments; the new tax due is the table's tax on the new taxable income plus the tax-due
// adjustment, so a previous employer's pay typed beside this employer's is taxed with it.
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
    // The table's tax of the tax year on the new taxable income (the New boxes of items 2, 4, 6 and
    // 7); false, after the error is shown, when it cannot be had.
    bool newTableTaxDue(core::Decimal &taxDue);
    // The new tax due: that tax plus the tax-due adjustment.
    void showNewTaxDue();

    QMap<int, QLineEdit *> m_items;
    QMap<int, QLineEdit *> m_employee;
    QTabWidget *m_tabs;
    QPushButton *m_cmdSave;
    QMap<int, bool> m_pending; // an edited box not derived yet, by column * 100 + item
    // The employee's adjustments of the year as the window read them, as its save claims them.
    db::SetVersion m_set{QStringLiteral("tbpAnnualTax")};
};
