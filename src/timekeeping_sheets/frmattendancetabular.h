#pragma once

#include "timekeeping_sheets/tabularsheet.h"


namespace ui {
class FormHost;
}

// The absences sheet: one row per employee and calendar day, with the employee's rates and
// allowances and the two amounts the absence takes away (columns 15 and 16).
class frmAttendanceTabular : public timekeeping_sheets::TabularSheet {
    Q_OBJECT

public:
    static void registerWith(ui::FormHost &host);
    explicit frmAttendanceTabular(QWidget *parent = nullptr);

    // Fills the current row from the employee's record, then prices it.
    void AllowanceData(int row, const QString &empNum);
    void UpdateComputation(int row) override;
    // The day's and hour's rates the row shows follow the day too.
    void priceRow(int row) override;

protected:
    bool CellValidated(int row, int column) override;
    RecordFailure checkRecord(int row) override;
    QString rowTotal(int row) const override;
    QString saveProcedure() const override;
    db::Values saveArguments(int row, const QDate &applicable, const QDate &input) const override;
    void deleteRecord(int row, const QString &empnum, qint64 id) override;
    QString deleteQuestionTitle() const override;
    QString deletedText() const override;

private:
    // The columns by index.
    enum Column { EmpNum = 0, Name = 1, Rate = 2, Month = 3, Day = 4, WopDays = 5, WopHours = 6, WopMinutes = 7,
              VlWop = 8, SlWop = 9, WpDays = 10, WpHours = 11, WpMinutes = 12, VlWp = 13, SlWp = 14, Basic = 15,
              Allowance = 16, Registered = 17, EntryDate = 18, DailyRate = 19, HourlyRate = 20, Longevity = 21,
              Subsistence = 22, Pera = 23, AdCom = 24, Laundry = 25, Hazard = 26 };

    int monthDaysOf(int row) const;
    // The row's day and hour rates from `rate` as the employee's salary scheme keeps it: a daily-paid
    // employee's rate is the day's, an hourly-paid one's the hour's, anyone else's the month's.
    void showDayRates(int row, const core::Decimal &rate);
    core::Decimal allowanceOf(int row) const;
    bool employeeExists(const QString &empNum);
};
