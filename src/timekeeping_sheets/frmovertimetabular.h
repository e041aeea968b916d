#pragma once

#include "timekeeping_sheets/tabularsheet.h"

namespace ui {
class FormHost;
}

// The overtime sheet: one row per employee, day and stretch of overtime, the day code shown as its
// letter, the amount of the row from the overtime formula.
class frmOvertimeTabular : public timekeeping_sheets::TabularSheet {
    Q_OBJECT

public:
    static void registerWith(ui::FormHost &host);
    explicit frmOvertimeTabular(QWidget *parent = nullptr);

    void UpdateComputation(int row) override;

protected:
    // The night-differential sheet shares the columns, with its own texts, pay code and checks.
    frmOvertimeTabular(timekeeping_sheets::SheetSpec spec, bool nightDiff, QWidget *parent);

    bool CellValidated(int row, int column) override;
    RecordFailure checkRecord(int row) override;
    QString saveProcedure() const override;
    db::Values saveArguments(int row, const QDate &applicable, const QDate &input) const override;
    void deleteRecord(int row, const QString &empnum, qint64 id) override;
    QString deleteQuestionTitle() const override;
    QString deletedText() const override;
    bool rowIsBlank(int row) const override;
    void sheetLoaded() override;

private:
    // The columns by index.
    enum Column { EmpNum = 0, Name = 1, Rate = 2, Month = 3, Day = 4, Start = 5, End = 6, WpHours = 7, WpMinutes = 8,
              WopHours = 9, WopMinutes = 10, DayCode = 11, Amount = 12, OtType = 13, Registered = 14, EntryDate = 15 };

    bool fillEmployee(int row);

    bool m_nightDiff = false;
};

// The night-differential sheet: every row under pay code "005", the hours with pay priced by the
// night-differential formula; times, day code and type are shown, not typed.
class frmNightDiffTabular : public frmOvertimeTabular {
    Q_OBJECT

public:
    static void registerWith(ui::FormHost &host);
    explicit frmNightDiffTabular(QWidget *parent = nullptr);
};
