#pragma once

#include "platform/ui/form.h"

#include <QDate>

class QCheckBox;
class QGroupBox;
class QPushButton;
class QRadioButton;

namespace ui {
class DateBox;
class FormHost;
}

// "Set Payroll Date": moves the company to its next payroll month. Shows the current dates and
// period flags, proposes the next month's 15th and last day, and on "Accept" closes the month
// (sp_SetPayrollDate), runs the year end when the new date opens a year whose year end has not run
// (sp_YearEndProcedure), and writes the new period (applyNewPeriod), all in one transaction: a
// failure changes nothing. Shown modally, in the second half.
class frmSetPayrollDate : public ui::Form {
    Q_OBJECT

public:
    // Registers the form as "frmSetPayrollDate", a dialog.
    static void registerWith(ui::FormHost &host);

    // The proposals for a current first-half date: the 15th and the last day of the next month.
    static QDate proposedFirstHalf(const QDate &currentFirstHalf);
    static QDate proposedSecondHalf(const QDate &currentFirstHalf);

    explicit frmSetPayrollDate(QWidget *parent = nullptr);

    void formLoad() override;

    // "Refresh": the profile is read again and the dates proposed again.
    void cmdRefresh_Click();
    // "Accept".
    void cmdAccept_Click();

private:
    void loadPeriod();
    void newFirstHalfChanged();
    // The database part of an ordinary change, in one transaction; false (the error shown) when it
    // failed. A change of year goes through the year end (yearend.h).
    bool setNewPeriod(const QDate &newFirst, const QDate &newSecond);

    ui::DateBox *m_currentFirstHalf;  // dtpFileValue(3)
    ui::DateBox *m_currentSecondHalf; // dtpFileValue(2)
    QCheckBox *m_chkFileValue[7];
    QRadioButton *m_optFirstHalf;
    QRadioButton *m_optSecondHalf;
    QGroupBox *m_fmeDates;
    ui::DateBox *m_newFirstHalf;  // dpFileValue(0)
    ui::DateBox *m_newSecondHalf; // dpFileValue(1)
    QPushButton *m_cmdRefresh;
    QPushButton *m_cmdAccept;
    // The profile's PayrollDate as loaded: the argument of the year end.
    QString m_loadedPayrollDate;
};
