#pragma once

#include "platform/ui/form.h"

#include <QString>
#include <QStringList>

#include <array>

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace ui {
class DateBox;
class FormHost;
} // namespace ui

// "PBR Date and Number Entry": the quarterly PhilHealth remittance. The report dialog hands it the
// report values (Parameter4 the quarter, Parameter31 the employer's PhilHealth number) and Mode (1 the
// diskette, otherwise the three reports) and shows it, modeless. Each month of the quarter has its report date (the month's end at first) and its
// O.R. number, looked up from the month's "302" receipt; the report commands give their templates the ID
// type, the O.R. numbers and the remittance dates in Parameter24..30; "Diskette" writes the RF-1 file.
class frmPBRDateEntry : public ui::Form {
    Q_OBJECT

public:
    static void registerWith(ui::FormHost &host);
    explicit frmPBRDateEntry(QWidget *parent = nullptr);

    void formLoad() override;

    void cmdDiskette_Click();
    void cmdM5Summary_Click();
    void cmdTransmittal_Click();
    void cmdRF1_Click();
    void cmdClose_Click();

    // The writer of the quarterly RF-1 file into the disk text.
    void GenerateDisk(const QString &employee, const QString &status, const QString &department, const QString &group);

    QString quarterText() const;
    // The ID type: "1" PhilHealth number, "2" SSS number.
    QString idType() const;

private:
    QString parameter(int n) const;
    QStringList parameters() const;
    void lookUpReceipt(int month);
    void openReport(const QString &templateFile, const QString &caption);

    QLineEdit *m_txtQuarter;
    std::array<QLabel *, 3> m_lblMonth;
    std::array<ui::DateBox *, 3> m_dtpFileValue;
    std::array<QLineEdit *, 3> m_txtFileValue;
    std::array<QString, 3> m_remittanceDate; // the remittance date found with each O.R. number
    QRadioButton *m_optPhic;
    QRadioButton *m_optSss;
    QPushButton *m_cmdDiskette;
    QPushButton *m_cmdM5Summary;
    QPushButton *m_cmdTransmittal;
    QPushButton *m_cmdRF1;
    QPushButton *m_cmdClose;
    bool m_loading = false;
};
