#pragma once

#include "timekeeping_sheets/tabularsheet.h"

namespace ui {
class FormHost;
}

// The lates and undertime sheet: one row per employee and stretch of time under work-pay code
// "010", priced at the employee's daily rate (days, hours and minutes over an eight-hour day).
class frmUndertimeTabular : public timekeeping_sheets::TabularSheet {
    Q_OBJECT

public:
    static void registerWith(ui::FormHost &host);
    explicit frmUndertimeTabular(QWidget *parent = nullptr);

    // The amount of the row from its rate, days, hours and minutes.
    void UpdateComputation(int row) override;

protected:
    // The working-days sheet shares everything but its texts, its code and the reload after a save.
    frmUndertimeTabular(timekeeping_sheets::SheetSpec spec, QString payCode, bool reloadAfterSave, QWidget *parent);

    bool CellValidated(int row, int column) override;
    RecordFailure checkRecord(int row) override;
    QString saveProcedure() const override;
    db::Values saveArguments(int row, const QDate &applicable, const QDate &input) const override;
    void deleteRecord(int row, const QString &empnum, qint64 id) override;
    QString deleteQuestionTitle() const override;
    QString deletedText() const override;
    void sheetSaved() override;

private:
    // The columns by index.
    enum Column { EmpNum = 0, Name = 1, Rate = 2, Days = 3, Hours = 4, Minutes = 5, Amount = 6, Registered = 7,
                  EntryDate = 8 };

    // Name and daily rate of the row's employee; false (with the message shown) when the rate
    // cannot be had.
    bool fillEmployee(int row, bool &found);
    core::Decimal computedAmount(int row);

    QString m_payCode;
    bool m_reloadAfterSave = false;
};

// The working-days sheet: the same rows under work-pay code "001", loaded again after each save.
class frmWorkingDaysTabular : public frmUndertimeTabular {
    Q_OBJECT

public:
    static void registerWith(ui::FormHost &host);
    explicit frmWorkingDaysTabular(QWidget *parent = nullptr);
};
