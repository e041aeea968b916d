#pragma once

#include "timekeeping_sheets/tabularsheet.h"

#include <QHash>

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

protected:
    bool CellValidated(int row, int column) override;
    RecordFailure checkRecord(int row) override;
    QString saveProcedure() const override;
    db::Values saveArguments(int row, const QDate &applicable, const QDate &input) const override;
    void deleteRecord(int row, const QString &empnum, qint64 id) override;
    QString deleteQuestionTitle() const override;
    QString deletedText() const override;

private:
    // The employee's own year days, or "" when unknown; looked up once per employee.
    QString employeeYearDays(const QString &empNum);
    int yearDaysOf(int row);
    int monthDaysOf(int row) const;
    core::Decimal allowanceOf(int row) const;
    bool employeeExists(const QString &empNum);

    QHash<QString, QString> m_yearDays;
};
