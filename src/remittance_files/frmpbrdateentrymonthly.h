#pragma once

#include "platform/ui/form.h"
#include "remittance_files/philhealthdiskette.h"

#include <QString>
#include <QStringList>


class QLineEdit;
class QPushButton;

namespace ui {
class DateBox;
class FormHost;
} // namespace ui

// "PBR Date & Number Entry": the monthly PhilHealth remittance. The report dialog hands it the
// report values (Parameter31 the employer's PhilHealth number) and Mode (1 the diskette, otherwise the
// three reports) and shows it, modeless. The report buttons give their templates the O.R. number in Parameter25 and the remittance date in
// Parameter28; "Diskette" writes the monthly RF-1 file.
class frmPBRDateEntry_Monthly : public ui::Form {
    Q_OBJECT

public:
    static void registerWith(ui::FormHost &host);
    static void setRoutines(const PhilHealthRoutines &routines);
    explicit frmPBRDateEntry_Monthly(QWidget *parent = nullptr);

    void formLoad() override;

    void cmdDiskette_Click();
    void cmdM5Summary_Click();
    void cmdTransmittal_Click();
    void cmdRF1_Click();

    // The writer of the monthly RF-1 file into the disk text (Parameter11..16 of the form).
    void Generate_PHICMonthlyDisk(const QString &employee, const QString &status, const QString &department,
                                  const QString &group, const QString &dateFrom, const QString &dateTo);

private:
    QString parameter(int n) const;
    QStringList parameters() const;
    void openReport(const QString &templateFile, const QString &caption);

    ui::DateBox *m_dtpFileValue;
    QLineEdit *m_txtFileValue;
    QPushButton *m_cmdDiskette;
    QPushButton *m_cmdM5Summary;
    QPushButton *m_cmdTransmittal;
    QPushButton *m_cmdRF1;
    QPushButton *m_cmdClose;
};
